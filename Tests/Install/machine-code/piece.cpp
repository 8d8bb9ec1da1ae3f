// Doubles the question and adds one, so 20 gives 41.
int PieceAnswer(int question) {
    return question * 2 + 1;
}
