// Exits with 0 if the linked PieceAnswer turns 20 into 41.
int PieceAnswer(int question);

int main() {
    return PieceAnswer(20) == 41 ? 0 : 1;
}
